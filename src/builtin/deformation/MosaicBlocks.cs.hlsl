// The mosaic of a working-format image in one compute pass: each thread takes one block,
// sums its texels (rows and columns clamped into the image, as the averaging passes of
// the pixel form read them) and writes its mean to the block's pixels inside the image.
// Every texel is read once and written once, with no buffer of means in between and no
// division per pixel to find its block. Tiles light the block's first column and row
// and shade its last ones, alpha untouched.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
cbuffer Constants : register(b0)
{
    int2 origin; // the top-left pixel of block (0, 0), before or on the image's corner
    int size;
    int tiled;
};

[numthreads(16, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 last = int2(w, h) - 1;
    const int2 corner = origin + int2(id.xy) * size;
    if (corner.x > last.x || corner.y > last.y)
        return;
    float4 sum = 0;
    for (int j = 0; j < size; ++j) {
        const int y = clamp(corner.y + j, 0, last.y);
        for (int i = 0; i < size; ++i)
            sum += source[int2(clamp(corner.x + i, 0, last.x), y)];
    }
    const float4 mean = sum / float(size * size);
    const float4 lit = tiled != 0 ? float4(mean.rgb * 1.25, mean.a) : mean;
    const float4 shaded = tiled != 0 ? float4(mean.rgb * 0.75, mean.a) : mean;
    // Only the part of the block inside the image.
    const int2 first = max(-corner, 0), end = min(size, last - corner + 1);
    for (int j = first.y; j < end.y; ++j)
        for (int i = first.x; i < end.x; ++i)
            target[corner + int2(i, j)] = (i == 0 || j == 0) ? lit : (i == size - 1 || j == size - 1) ? shaded : mean;
}
