// The compute form of the filters whose pixel is worked out from a few texels of the
// source, for working-format images. On a software GPU a compute thread that writes
// several pixels costs less than a fragment each, and the storage image reads faster
// than a texture: so each thread writes 8 pixels down one column, 64 threads side by
// side (FilterPass::computeRows dispatches groups of that shape). The includer defines
// pixelAt(p), the target's pixel at p read from source; a read outside the source
// gives 0 on most drivers, but not the alpha on all, so pixelAt keeps its reads inside
// or checks them.
//
// Every row's pixel is worked out whether or not it lies inside the target (a group at
// the edge works out a few it then drops), and only the store is conditional: the rows
// then share one block, in which the software GPU loads the constants once for all of
// them instead of once a row. pixelAt gains the same by choosing its results with
// selects rather than returning early, which puts what follows in blocks of its own.
//
// An includer whose pixel needs many values at once defines PIXEL_ROWS 4 before the
// include: eight such pixels in one block outgrow the software GPU's vector registers,
// and their spills cost more than the constants loaded twice (about a fifth of the colour
// range conversion's time). FilterPass::computeRows takes the rows its shader writes.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

float4 pixelAt(int2 p);

#ifndef PIXEL_ROWS
#define PIXEL_ROWS 8
#endif

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    target.GetDimensions(w, h);
    const int y0 = int(id.y) * PIXEL_ROWS;
    [unroll] for (int k = 0; k < PIXEL_ROWS; ++k) {
        const int2 p = int2(id.x, y0 + k);
        const float4 pixel = pixelAt(p);
        if (id.x < w && p.y < int(h))
            target[p] = pixel;
    }
}
