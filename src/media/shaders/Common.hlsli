// Helpers shared by the shader set's image shaders.
int2 pixelOf(float4 pos) { return int2(pos.xy); }

float3 rgbToYcc(float3 c)
{
    return float3(0.299 * c.r + 0.587 * c.g + 0.114 * c.b,
                  -0.169 * c.r - 0.331 * c.g + 0.5 * c.b,
                  0.5 * c.r - 0.419 * c.g - 0.081 * c.b);
}

float3 yccToRgb(float3 y)
{
    return float3(y.x + 1.402 * y.z, y.x - 0.344 * y.y - 0.714 * y.z, y.x + 1.772 * y.y);
}

// x / y, or 0 where y is 0 (an empty target has no colour to scale).
float4 safeDivide(float4 x, float y) { return y > 0 ? x / y : float4(0, 0, 0, 0); }

// The blend modes of objects: s = source, d = target, both premultiplied.
float4 blendMode(int blend, float4 s, float4 d, float alpha)
{
    float3 dm = d.rgb * s.a;
    float4 r;
    switch (blend) {
    case 1: r = float4(dm + s.rgb, s.a); break;
    case 2: r = float4(dm - s.rgb, s.a); break;
    case 3: r = float4(d.rgb * s.rgb, s.a); break;
    case 4: r = float4(d.rgb * (s.a - s.rgb) + s.rgb, s.a); break;
    case 5: {
        float3 low = 2 * d.rgb * s.rgb;
        float3 high = 2 * (d.rgb * (s.a - s.rgb) + s.rgb) - s.a;
        r = float4(float3(d.r < 0.5 ? low.r : high.r, d.g < 0.5 ? low.g : high.g, d.b < 0.5 ? low.b : high.b), s.a);
        break;
    }
    case 6: r = float4(max(s.rgb, dm), s.a); break;
    case 7: r = float4(min(s.rgb, dm), s.a); break;
    case 8: r = float4(yccToRgb(float3(rgbToYcc(s.rgb).x, rgbToYcc(dm).yz)), s.a); break;
    case 9: r = float4(yccToRgb(float3(rgbToYcc(dm).x, rgbToYcc(s.rgb).yz)), s.a); break;
    case 10: r = float4(clamp(dm + s.rgb - s.a, 0, s.a), s.a); break;
    case 11: r = float4(clamp(dm + 2 * s.rgb - s.a, 0, s.a), s.a); break;
    case 12: r = float4(abs(dm - s.rgb), s.a); break;
    case 20: {
        float sa = s.a * alpha;
        float a = min(sa + d.a, 1);
        return safeDivide(s * alpha + d, sa + d.a) * a;
    }
    case 21: {
        float sa = s.a * alpha;
        float a = min(sa + d.a, 1);
        float4 o = s * alpha + d * (1 - sa);
        return safeDivide(o, o.a) * a;
    }
    case 22: {
        float sa = s.a * alpha;
        float a = max(d.a, sa);
        return safeDivide(s * alpha + d, sa + d.a) * a;
    }
    case 23: {
        float a = max(d.a - s.a * alpha, 0);
        return safeDivide(d, d.a) * a;
    }
    default: r = s; break;
    }
    return r * alpha;
}
