// A flat image quad drawn onto a working-format frame as a compute pass: the frame is
// read and written as a storage image, so the pass needs no copy of it and no blend
// unit, and each thread works down ROWS pixels of one column, which a software
// rasteriser runs for far less than a fragment per pixel. MIX(o, d) finishes the object's
// colour o over the frame's d.
//
// The pass covers exactly the pixels the rasteriser covers: corners snapped to 1/256
// pixel, a pixel taken where its centre is inside all four edges, or on an edge that
// the rasteriser's tie rule gives it. The quad is convex, so within a column the pixels
// inside form one run; each thread finds its run from the four edge equations once.
// Those are exact integers too wide for 32 bits, hence doubles.
//
// With TEXELS the quad lies on whole pixels at 1:1 and each pixel takes its texel,
// read from the image as a storage image (u1), at a fraction of a filtered sample's
// cost; the filter would give that texel there. Otherwise the sampler filters at the
// pixel's texture coordinate.
#define ROWS 16
SamplerState smp : register(s0);
Texture2D picture : register(t0);
RWTexture2D<float4> frame : register(u0);
RWTexture2D<float4> texels : register(u1);

cbuffer FlatQuad : register(b0)
{
    int4 box; // left, top, right, bottom (exclusive) of the pixels to look at
    // Edge e takes the pixel whose centre (X, Y), in 1/256 pixel, gives
    // normalX[e] (X - pointX[e]) + normalY[e] (Y - pointY[e]) >= least[e].
    int4 pointX;
    int4 pointY;
    int4 normalX;
    int4 normalY;
    int4 least;
    float2 uvAtBox; // texture coordinate at the centre of the box's first pixel
    float2 uvPerColumn;
    float2 uvPerRow;
    float alpha;
    float unused;
    int4 texelOffset; // TEXELS: the texel of pixel p is p + texelOffset.xy
};

[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    const int x = box.x + int(id.x);
    int first = box.y + int(id.y) * ROWS;
    int end = min(first + ROWS, box.w);
    if (x >= box.z || first >= end)
        return;
    // Literals carry the L suffix: without it the compiler takes them, and what they
    // meet, as single precision.
    const double centreX = double(x) * 256.0L + 128.0L;
    const double limit = 1.0e6L;
    [unroll] for (int e = 0; e < 4; ++e) {
        const double ny = double(normalY[e]);
        // The edge holds the pixel at row y where ny × (256 y + 128) >= bound.
        const double bound = double(least[e]) - double(normalX[e]) * (centreX - double(pointX[e]))
            + ny * double(pointY[e]);
        if (ny == 0.0L) {
            if (bound > 0.0L)
                end = first;
        } else {
            // An exact quotient of integers is rounded to itself, and any other lies further
            // from an integer than a rounding step: so its ceiling and floor are exact. They
            // are taken by hand, as the compiler has ceil, floor, min and max in single
            // precision only.
            double row = (bound - 128.0L * ny) / (256.0L * ny);
            row = row < -limit ? -limit : (row > limit ? limit : row);
            const int whole = int(row); // towards zero
            if (ny > 0.0L)
                first = max(first, double(whole) < row ? whole + 1 : whole);
            else
                end = min(end, (double(whole) > row ? whole - 1 : whole) + 1);
        }
    }
#ifndef TEXELS
    const float2 uvColumn = uvAtBox + uvPerColumn * float(x - box.x);
#endif
    for (int y = first; y < end; ++y) {
        const int2 p = int2(x, y);
#ifdef TEXELS
        const float4 o = texels[p + texelOffset.xy] * alpha;
#else
        const float2 uv = uvColumn + uvPerRow * float(y - box.y);
        const float4 o = picture.SampleLevel(smp, uv, 0) * alpha;
#endif
        frame[p] = MIX(o, frame[p]);
    }
}
