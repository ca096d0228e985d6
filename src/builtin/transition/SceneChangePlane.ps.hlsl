// Up to two images drawn as planes in perspective over a base. Each plane maps screen
// points back onto the image through the inverse of its projection (a plane's points
// and the screen are related by a 3 × 3 homography), drawn replacing or premultiplied
// over what lies below, with its alpha.
#include "SceneChangeSources.hlsli"

cbuffer Constants : register(b0)
{
    float4 firstRows[3]; // inverse homography, rows; w unused
    float4 secondRows[3];
    float4 alphas; // first, second
    int4 sources; // first, second, base, unused
    int4 overs; // first, second: 1 premultiplied over, 0 replace
};

bool planeColour(int source, float4 rows[3], float2 ndc, uint w, uint h, out float4 colour)
{
    colour = float4(0, 0, 0, 0);
    if (source < 0)
        return false;
    const float3 q = ndc.x * rows[0].xyz + ndc.y * rows[1].xyz + rows[2].xyz;
    if (q.z <= 0)
        return false; // behind the eye
    const float2 uv = q.xy / q.z + float2(w, h) * 0.5;
    return pickSource(source, int2(floor(uv)), colour);
}

float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    before.GetDimensions(w, h);
    const int2 p = int2(pos.xy);
    const float2 ndc = float2(pos.x / float(w) * 2 - 1, 1 - pos.y / float(h) * 2);
    float4 result;
    pickSource(sources.z, p, result);
    float4 colour;
    if (planeColour(sources.x, firstRows, ndc, w, h, colour)) {
        colour *= alphas.x;
        result = overs.x != 0 ? colour + result * (1 - colour.a) : colour;
    }
    if (planeColour(sources.y, secondRows, ndc, w, h, colour)) {
        colour *= alphas.y;
        result = overs.y != 0 ? colour + result * (1 - colour.a) : colour;
    }
    return result;
}
