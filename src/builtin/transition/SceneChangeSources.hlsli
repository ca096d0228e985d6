// The two frames of a scene change and the texel of either that a point picks: source 0
// is the frame before the change, 1 the frame after it, -1 (any negative) none.
Texture2D before : register(t0);
Texture2D after : register(t1);

// False, with colour transparent, for no source or a point outside the frames.
bool pickSource(int source, int2 q, out float4 colour)
{
    colour = float4(0, 0, 0, 0);
    uint w, h;
    before.GetDimensions(w, h);
    if (source < 0 || any(q < 0) || q.x >= int(w) || q.y >= int(h))
        return false;
    colour = source == 0 ? before.Load(int3(q, 0)) : after.Load(int3(q, 0));
    return true;
}
