// A flat image quad lying on whole pixels at 1:1, drawn onto a working-format frame as a
// compute pass: the frame is read and written as a storage image and the image's texels
// read the same way, so the pass needs no copy of the frame, no sampler and no blend
// unit, and each thread works down ROWS pixels of one column, which a software
// rasteriser runs for far less than a fragment per pixel. On such a quad every pixel
// centre is a texel centre, so the texel is what the rasteriser's filtered sample gives
// there; and the pixels covered are exactly the box's. MIX(o, d) finishes the object's
// colour o over the frame's d.
#define ROWS 16
RWTexture2D<float4> frame : register(u0);
RWTexture2D<float4> texels : register(u1);

cbuffer FlatQuad : register(b0)
{
    int4 box; // left, top, right, bottom (exclusive) of the pixels covered, in the frame
    int2 texelOffset; // the texel of pixel p is p + texelOffset
    float alpha;
    float unused;
    float4 background; // the colour beneath, premultiplied, for the form that does not read the frame
};

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    const int x = box.x + int(id.x);
    const int first = box.y + int(id.y) * ROWS;
    const int end = min(first + ROWS, box.w);
    if (x >= box.z)
        return;
    for (int y = first; y < end; ++y) {
        const int2 p = int2(x, y);
        const float4 o = texels[p + texelOffset] * alpha;
        frame[p] = MIX(o, frame[p]);
    }
}
