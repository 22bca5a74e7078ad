#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace render
{
/** Turns planar float audio into the bytes of a WAV file: 24-bit integer PCM or 32-bit float, little-endian,
    interleaved, one or two channels.

    The bytes are the ones JUCE's WAV writer gave every file brakkel-render wrote before this encoder: the same
    104-byte header (a RIFF header with a JUNK chunk keeping room for the 64-bit sizes, or an RF64 header with
    those sizes once the audio passes 4 GiB, then "fmt " and "data"), and the same rounding from float to
    24 bits. Files rendered then and now agree byte for byte.
*/
class WavEncoder final
{
public:
    static constexpr int headerSize = 104;

    /** `bitsPerSample` is 24 (integer) or 32 (float); `numChannels` is 1 or 2. */
    WavEncoder (int numChannels, double sampleRate, int bitsPerSample);

    int getNumChannels() const noexcept { return numChannels; }
    int getBytesPerFrame() const noexcept { return numChannels * bitsPerSample / 8; }

    /** The header of a file holding `numFrames` frames. */
    std::array<std::uint8_t, headerSize> header (std::int64_t numFrames) const;

    /** The zero bytes that follow the audio: one after audio of an odd number of bytes (a mono 24-bit file
        of an odd length), as RIFF chunks are padded to even lengths. */
    int paddingAfter (std::int64_t numFrames) const noexcept { return (int) ((numFrames * getBytesPerFrame()) & 1); }

    /** Writes `numFrames` frames of `channels` (one pointer per channel) as interleaved samples to
        `destination`, which holds `numFrames * getBytesPerFrame()` bytes. */
    void encode (const float* const* channels, int numFrames, std::uint8_t* destination) const noexcept;

private:
    int numChannels;
    double sampleRate;
    int bitsPerSample;
};

} // namespace render
