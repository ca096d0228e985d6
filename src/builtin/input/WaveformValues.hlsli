// What the three pictures of the sound share: the constants, the row of values, and the
// test that leaves the space between cells transparent.
Texture2D<float> values : register(t0);
cbuffer Constants : register(b0)
{
    float4 color;
    int2 size; // of the picture
    int2 res; // cells across and down
    float2 pad; // half the drawn part of a cell, across and down
    float vol;
};

// The value of column k; 0 outside the row.
float valueAt(int k)
{
    uint width, height;
    values.GetDimensions(width, height);
    return (k >= 0 && k < int(width)) ? values.Load(int3(k, 0, 0)) : 0.0;
}

// The cell column of a pixel centre, or -1 when the centre lies in the space between cells.
int cellColumn(float px)
{
    const float cx = float(res.x) * px / float(size.x);
    const int i = int(trunc(cx));
    return abs(cx - float(i) - 0.5) > pad.x ? -1 : i;
}

// Whether a row coordinate lies in the space between cells.
bool betweenRows(float cy)
{
    return abs(cy - trunc(cy) - 0.5) > pad.y;
}
