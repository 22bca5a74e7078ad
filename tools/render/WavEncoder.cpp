#include "WavEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

// This file is compiled without floating-point contraction (see CMakeLists.txt): the product of a sample
// and full scale must be rounded to a double before it is rounded to an integer, never fused with it, so
// every 24-bit value is the one the files rendered before held.

namespace render
{
namespace
{
    /** Appends little-endian fields to a fixed header. */
    struct HeaderBytes
    {
        std::array<std::uint8_t, WavEncoder::headerSize> bytes{};
        size_t size = 0;

        void add (std::uint64_t value, int numBytes)
        {
            for (int i = 0; i < numBytes; ++i)
                bytes[size++] = (std::uint8_t) (value >> (8 * i));
        }

        void tag (const char (&name)[5])
        {
            for (int i = 0; i < 4; ++i)
                bytes[size++] = (std::uint8_t) name[i];
        }

        void chunk (const char (&name)[5], std::uint64_t chunkSize)
        {
            tag (name);
            add (chunkSize, 4); // a size beyond 32 bits keeps its low 32 bits, as it always did
        }

        void zeros (int count)
        {
            for (int i = 0; i < count; ++i)
                bytes[size++] = 0;
        }
    };

    /** The sub-format of an extensible "fmt " chunk: the KSDATAFORMAT_SUBTYPE GUIDs of PCM (1) and of
        IEEE float (3). */
    void addSubFormat (HeaderBytes& header, std::uint32_t format)
    {
        static constexpr std::uint8_t tail[] = { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        header.add (format, 4);
        header.add (0x0000, 2);
        header.add (0x0010, 2);

        for (auto byte : tail)
            header.add (byte, 1);
    }

    /** A float sample as a 24-bit value: clipped to full scale, scaled to 32 bits and rounded to the nearest
        (ties to even), then the top 24 bits kept. Written with masks instead of branches, so a loop of it
        vectorises. */
    inline std::int32_t to24Bit (float sample) noexcept
    {
        constexpr auto fullScale = (double) std::numeric_limits<std::int32_t>::max();
        constexpr auto lowest = (std::int64_t) std::numeric_limits<std::int32_t>::min();
        constexpr auto highest = (std::int64_t) std::numeric_limits<std::int32_t>::max();

        // Adding 1.5 * 2^52 leaves the nearest integer (ties to even) in the low 32 bits of the double.
        constexpr auto roundingOffset = 6755399441055744.0;

        const auto value = (double) sample;
        const auto rounded = (std::int64_t) std::bit_cast<std::uint64_t> (fullScale * value + roundingOffset);
        const auto clippedLow = -(std::int64_t) (value <= -1.0); // all ones where the sample is clipped
        const auto clippedHigh = -(std::int64_t) (value >= 1.0);
        const auto clipped = (rounded & ~(clippedLow | clippedHigh)) | (lowest & clippedLow) | (highest & clippedHigh);

        return (std::int32_t) (std::uint32_t) clipped >> 8;
    }

    /** Stereo: four frames of 24-bit samples as three little-endian 64-bit words. */
    inline void pack24 (const std::int32_t* left, const std::int32_t* right, std::uint8_t* destination) noexcept
    {
        std::uint64_t frames[4];

        for (int i = 0; i < 4; ++i)
            frames[i] = ((std::uint64_t) (std::uint32_t) left[i] & 0xffffff) |
                        (((std::uint64_t) (std::uint32_t) right[i] & 0xffffff) << 24);

        // Stored word by word: a store of all three through an array costs a stall reading it back.
        const auto first = juce::ByteOrder::swapIfBigEndian (frames[0] | frames[1] << 48);
        const auto second = juce::ByteOrder::swapIfBigEndian (frames[1] >> 16 | frames[2] << 32);
        const auto third = juce::ByteOrder::swapIfBigEndian (frames[2] >> 32 | frames[3] << 16);
        std::memcpy (destination, &first, 8);
        std::memcpy (destination + 8, &second, 8);
        std::memcpy (destination + 16, &third, 8);
    }

    inline void put24 (std::uint8_t* destination, std::int32_t value) noexcept
    {
        destination[0] = (std::uint8_t) value;
        destination[1] = (std::uint8_t) (value >> 8);
        destination[2] = (std::uint8_t) (value >> 16);
    }

    inline void putFloat (std::uint8_t* destination, float value) noexcept
    {
        // The sample's own bits, NaNs and all, little-endian.
        auto bits = juce::ByteOrder::swapIfBigEndian (std::bit_cast<std::uint32_t> (value));
        std::memcpy (destination, &bits, 4);
    }
} // namespace

WavEncoder::WavEncoder (int channels, double rate, int bits)
    : numChannels (channels)
    , sampleRate (rate)
    , bitsPerSample (bits)
{
    jassert (numChannels == 1 || numChannels == 2);
    jassert (bitsPerSample == 24 || bitsPerSample == 32);
}

std::array<std::uint8_t, WavEncoder::headerSize> WavEncoder::header (std::int64_t numFrames) const
{
    const auto bytesPerFrame = (std::uint64_t) getBytesPerFrame();
    const auto dataSize = bytesPerFrame * (std::uint64_t) numFrames;
    const auto isFloat = bitsPerSample == 32;

    // The whole file after the RIFF size field, counting the 36 bytes of the ds64 or JUNK chunk and a full
    // 40-byte "fmt " chunk whichever is written, with a pad byte after audio of odd length.
    auto riffSize = 4 + 8 + 40 + 8 + dataSize + (dataSize & 1) + 8 + 28;
    riffSize += riffSize & 1;

    // Beyond 4 GiB of audio the 32-bit sizes cannot hold it: the header becomes RF64, whose ds64 chunk
    // takes the room the JUNK chunk kept, with an extensible "fmt " chunk, as a stereo file gets nowhere
    // else.
    const auto isRF64 = dataSize >= 0x100000000ull;

    HeaderBytes h;

    if (isRF64)
    {
        h.chunk ("RF64", 0xffffffffu);
        h.tag ("WAVE");
        h.chunk ("ds64", 28);
        h.add (riffSize, 8);
        h.add (dataSize, 8);
        h.zeros (12); // no sample count, no table
        h.chunk ("fmt ", 40);
        h.add (0xfffe, 2); // WAVE_FORMAT_EXTENSIBLE
    }
    else
    {
        h.chunk ("RIFF", riffSize);
        h.tag ("WAVE");
        h.chunk ("JUNK", 28 + 24);
        h.zeros (28 + 24);
        h.chunk ("fmt ", 16);
        h.add (isFloat ? 3 : 1, 2); // WAVE_FORMAT_IEEE_FLOAT or WAVE_FORMAT_PCM
    }

    h.add ((std::uint64_t) numChannels, 2);
    h.add ((std::uint32_t) (int) sampleRate, 4);
    h.add ((std::uint32_t) (int) ((double) bytesPerFrame * sampleRate), 4); // bytes per second
    h.add (bytesPerFrame, 2);                                               // block align
    h.add ((std::uint64_t) bitsPerSample, 2);

    if (isRF64)
    {
        h.add (22, 2); // the size of the extension
        h.add ((std::uint64_t) bitsPerSample, 2);
        h.add (0, 4); // no channel mask: one or two channels are mono or stereo to every player
        addSubFormat (h, isFloat ? 3 : 1);
    }

    h.chunk ("data", isRF64 ? 0xffffffffu : dataSize);

    jassert (h.size == (size_t) headerSize);
    return h.bytes;
}

void WavEncoder::encode (const float* const* channels, int numFrames, std::uint8_t* destination) const noexcept
{
    if (bitsPerSample == 32)
    {
        if (numChannels == 2)
            for (int i = 0; i < numFrames; ++i, destination += 8)
            {
                putFloat (destination, channels[0][i]);
                putFloat (destination + 4, channels[1][i]);
            }
        else
            for (int i = 0; i < numFrames; ++i, destination += 4)
                putFloat (destination, channels[0][i]);

        return;
    }

    // A stretch of samples at a time is rounded (a plain loop the compiler vectorises), then packed.
    constexpr int stretch = 256;
    std::int32_t values[2][stretch];

    for (int start = 0; start < numFrames; start += stretch)
    {
        const auto count = std::min (stretch, numFrames - start);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = channels[channel] + start;

            for (int i = 0; i < count; ++i)
                values[channel][i] = to24Bit (samples[i]);
        }

        int i = 0;

        if (numChannels == 2)
            for (; i + 4 <= count; i += 4, destination += 24)
                pack24 (values[0] + i, values[1] + i, destination);

        for (; i < count; ++i)
            for (int channel = 0; channel < numChannels; ++channel, destination += 3)
                put24 (destination, values[channel][i]);
    }
}

} // namespace render
