// The edge erosion of one pixel, the default of the keys and the colour range
// conversion, for working-format images as a compute pass that needs no difference map:
// a pixel's keep value is worn away by the keep values of the 3 × 3 square around it
// (outside the image counts as keyed), and the square around a pixel overlaps its
// neighbours' almost wholly. So each thread works out COLUMNS pixels side by side on ROWS
// rows and slides a window of three rows of keep values down the strip: a pixel then
// costs (COLUMNS + 2) × (ROWS + 2) / (COLUMNS × ROWS) texel reads and differences instead
// of a map written and nine reads of it. 16 threads a group, 64 × 8 pixels
// (FilterPass::computeRows). The includer defines differenceOf(c), a source pixel's
// difference with its keep value in w (0 for a transparent pixel), and erodedPixel(c, d,
// keep), the target's pixel from the source pixel, its difference and its eroded keep.
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);

float4 differenceOf(float4 c);
float4 erodedPixel(float4 c, float4 d, float keep);

#define COLUMNS 4
#define ROWS 8

[numthreads(16, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int2 last = int2(w, h) - 1;
    const int x0 = int(id.x) * COLUMNS, y0 = int(id.y) * ROWS;
    if (x0 > last.x || y0 > last.y)
        return;
    // Reads stay inside the image; a column or row outside it adds nothing to the sums.
    int columns[COLUMNS + 2];
    float inside[COLUMNS + 2];
    [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
        const int x = x0 - 1 + i;
        columns[i] = clamp(x, 0, last.x);
        inside[i] = x >= 0 && x <= last.x ? 1 : 0;
    }
    // Keep values of the three rows; colours and differences of the pixels themselves.
    float above[COLUMNS + 2], row[COLUMNS + 2], below[COLUMNS + 2];
    float4 rowColour[COLUMNS], rowDifference[COLUMNS], belowColour[COLUMNS], belowDifference[COLUMNS];
    const float top = y0 > 0 ? 1 : 0;
    [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
        above[i] = differenceOf(source[int2(columns[i], max(y0 - 1, 0))]).w * inside[i] * top;
        const float4 c = source[int2(columns[i], y0)];
        const float4 d = differenceOf(c);
        row[i] = d.w * inside[i];
        if (i >= 1 && i <= COLUMNS) {
            rowColour[i - 1] = c;
            rowDifference[i - 1] = d;
        }
    }
    for (int k = 0; k < ROWS; ++k) {
        const int y = y0 + k;
        if (y > last.y)
            break;
        const float more = y < last.y ? 1 : 0;
        [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
            const float4 c = source[int2(columns[i], min(y + 1, last.y))];
            const float4 d = differenceOf(c);
            below[i] = d.w * inside[i] * more;
            if (i >= 1 && i <= COLUMNS) {
                belowColour[i - 1] = c;
                belowDifference[i - 1] = d;
            }
        }
        [unroll] for (int j = 0; j < COLUMNS; ++j) {
            const float sum = (above[j] + above[j + 1] + above[j + 2]) + (row[j] + row[j + 1] + row[j + 2])
                + (below[j] + below[j + 1] + below[j + 2]);
            if (x0 + j <= last.x)
                target[int2(x0 + j, y)]
                    = erodedPixel(rowColour[j], rowDifference[j], max(0, sum * rowDifference[j].w / 9));
        }
        [unroll] for (int i = 0; i < COLUMNS + 2; ++i) {
            above[i] = row[i];
            row[i] = below[i];
        }
        [unroll] for (int j = 0; j < COLUMNS; ++j) {
            rowColour[j] = belowColour[j];
            rowDifference[j] = belowDifference[j];
        }
    }
}
