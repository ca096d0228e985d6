// The compute form of the filters whose pixel is worked out from a few texels of the
// source, for working-format images. On a software GPU a compute thread that writes
// several pixels costs less than a fragment each, and the storage image reads faster
// than a texture: so each thread writes 8 pixels down one column, 64 threads side by
// side (FilterPass::computeRows dispatches groups of that shape). The includer defines
// pixelAt(p), the target's pixel at p read from source; a read outside the source
// gives 0 on most drivers, but not the alpha on all, so pixelAt keeps its reads inside
// or checks them.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

float4 pixelAt(int2 p);

#define PIXEL_ROWS 8

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    target.GetDimensions(w, h);
    if (id.x >= w)
        return;
    const int y0 = int(id.y) * PIXEL_ROWS;
    [unroll] for (int k = 0; k < PIXEL_ROWS; ++k) {
        const int2 p = int2(id.x, y0 + k);
        if (p.y < int(h))
            target[p] = pixelAt(p);
    }
}
