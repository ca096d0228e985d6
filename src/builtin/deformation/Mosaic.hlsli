// The block texel of a pixel: the block buffer holds one mean colour per block, the grid
// shifted by offset so that the partial blocks at both edges are equal.
Texture2D blocks : register(t0);
cbuffer Constants : register(b0)
{
    float2 offset;
    float blockSize;
};
int2 blockOf(float2 pixel) { return int2(floor((pixel + offset) / blockSize)); }
