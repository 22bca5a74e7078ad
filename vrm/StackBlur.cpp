#include "StackBlur.h"

#include <array>
#include <vector>

namespace vrm
{
namespace StackBlur
{
    namespace
    {
        /** One blur window of radius r holds weights 1, 2, …, r + 1, …, 2, 1, which add up to (r + 1)².
            The multiplier is the reciprocal of that total in fixed point: the shift is the smallest one that
            puts the multiplier above 256 (so 8-bit sums keep their precision), and the multiplier is
            rounded up so that a uniform run of any 8-bit value divides back to exactly that value. */
        constexpr Divisor makeDivisor (int radius)
        {
            const auto weight = (std::uint64_t) (radius + 1) * (std::uint64_t) (radius + 1);
            int shift = 0;

            while ((std::uint64_t{ 1 } << shift) <= 256 * weight)
                ++shift;

            const auto multiplier = ((std::uint64_t{ 1 } << shift) + weight - 1) / weight;
            return { (std::uint32_t) multiplier, shift };
        }

        constexpr auto makeTable()
        {
            std::array<Divisor, maxRadius + 1> table{};

            for (int r = 0; r <= maxRadius; ++r)
                table[(size_t) r] = makeDivisor (r);

            return table;
        }

        constexpr auto divisors = makeTable();

        static_assert (divisors[1].multiplier == 512 && divisors[1].shift == 11);
        static_assert (divisors[2].multiplier == 456 && divisors[2].shift == 12);
        static_assert (divisors[254].multiplier == 259 && divisors[254].shift == 24);

        int channelsOf (juce::Image::PixelFormat format)
        {
            switch (format)
            {
                case juce::Image::ARGB:
                    return 4;
                case juce::Image::RGB:
                    return 3;
                case juce::Image::SingleChannel:
                    return 1;
                case juce::Image::UnknownFormat:
                default:
                    return 0;
            }
        }

        /** Blurs one row or column of count pixels, step bytes apart, every channel in turn. The stack
            holds the 2 × radius + 1 original values of the current window, so the line can be written in
            place: each output only overwrites a pixel the window has already read. */
        void blurLine (std::uint8_t* first, int count, int step, int channels, int radius, Divisor divisor,
                       std::uint8_t* stack)
        {
            const auto windowSize = 2 * radius + 1;
            const auto last = count - 1;

            for (int channel = 0; channel < channels; ++channel)
            {
                auto* base = first + channel;
                auto valueAt = [base, step, last] (int index) -> std::uint32_t
                { return base[(size_t) std::min (index, last) * (size_t) step]; };

                // The window starts centred on the first pixel, with the edge repeated to its left. sumOut
                // holds the left half and the centre (their weights fall as the window moves on), sumIn
                // the right half (their weights rise).
                std::uint32_t sum = 0, sumIn = 0, sumOut = 0;
                const auto edge = valueAt (0);

                for (int i = 0; i <= radius; ++i)
                {
                    stack[i] = (std::uint8_t) edge;
                    sum += edge * (std::uint32_t) (i + 1);
                    sumOut += edge;
                }

                for (int i = 1; i <= radius; ++i)
                {
                    const auto value = valueAt (i);
                    stack[radius + i] = (std::uint8_t) value;
                    sum += value * (std::uint32_t) (radius + 1 - i);
                    sumIn += value;
                }

                auto centre = radius;

                for (int x = 0; x < count; ++x)
                {
                    const auto incoming = valueAt (x + radius + 1);

                    base[(size_t) x * (size_t) step] =
                        (std::uint8_t) (((std::uint64_t) sum * divisor.multiplier) >> divisor.shift);

                    sum -= sumOut;

                    // The oldest pixel leaves the window and the next one takes its slot.
                    auto oldest = centre + radius + 1;

                    if (oldest >= windowSize)
                        oldest -= windowSize;

                    sumOut -= stack[oldest];
                    stack[oldest] = (std::uint8_t) incoming;
                    sumIn += incoming;
                    sum += sumIn;

                    // The pixel after the centre becomes the new centre and moves to the falling half.
                    if (++centre == windowSize)
                        centre = 0;

                    sumOut += stack[centre];
                    sumIn -= stack[centre];
                }
            }
        }
    } // namespace

    Divisor divisorFor (int radius)
    {
        return divisors[(size_t) juce::jlimit (0, maxRadius, radius)];
    }
} // namespace StackBlur

void applyStackBlur (juce::Image& image, int radius)
{
    if (! image.isValid())
        return;

    const auto channels = StackBlur::channelsOf (image.getFormat());

    if (channels == 0)
        return;

    radius = juce::jlimit (StackBlur::minRadius, StackBlur::maxRadius, radius);
    const auto divisor = StackBlur::divisorFor (radius);
    std::vector<std::uint8_t> stack ((size_t) (2 * radius + 1));

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        StackBlur::blurLine (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, channels, radius, divisor,
                             stack.data());

    for (int x = 0; x < pixels.width; ++x)
        StackBlur::blurLine (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, channels, radius, divisor,
                             stack.data());
}
} // namespace vrm
