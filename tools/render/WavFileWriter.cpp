#include "WavFileWriter.h"

#include "RenderOptions.h"

namespace render
{
WavFileWriter::WavFileWriter (juce::OutputStream& streamToUse, const WavEncoder& encoderToUse,
                              juce::int64 framesExpected, int maxBlockFrames, const juce::String& messageOnFailure)
    : stream (streamToUse)
    , encoder (encoderToUse)
    , expectedFrames (framesExpected)
    , capacity (juce::jmax (framesPerChunk, maxBlockFrames))
    , failureMessage (messageOnFailure)
{
    // Allocated and touched here, so neither thread meets a fresh page while the render runs.
    for (auto& chunk : chunks)
        for (int channel = 0; channel < encoder.getNumChannels(); ++channel)
            chunk.channels[(size_t) channel].assign ((size_t) capacity, 0.0f);

    const auto header = encoder.header (expectedFrames);

    if (! stream.write (header.data(), header.size()))
        failed = true;

    thread = std::thread ([this] { writeChunks(); });
}

WavFileWriter::~WavFileWriter()
{
    if (! thread.joinable())
        return;

    {
        const std::scoped_lock hold (lock);
        quit = true;
    }

    work.notify_one();
    thread.join();
}

const std::array<float*, 2>& WavFileWriter::reserve (int numFrames)
{
    jassert (numFrames <= capacity);
    auto* chunk = &chunks[(size_t) (handedOver % numChunks)];

    if (chunk->frames + numFrames > capacity)
    {
        handOver();
        waitForTheNextChunk();
        chunk = &chunks[(size_t) (handedOver % numChunks)];
        chunk->frames = 0;
    }

    for (int channel = 0; channel < encoder.getNumChannels(); ++channel)
        room[(size_t) channel] = chunk->channels[(size_t) channel].data() + chunk->frames;

    return room;
}

void WavFileWriter::commit (int numFrames)
{
    chunks[(size_t) (handedOver % numChunks)].frames += numFrames;
    committedFrames += numFrames;
}

void WavFileWriter::handOver()
{
    // The writer looks for chunks by itself: waking it from here would cost the render thread a system
    // call per chunk, and on a virtual machine often a trip through the host, tens of microseconds each.
    const std::scoped_lock hold (lock);
    ++handedOver;
}

void WavFileWriter::waitForTheNextChunk()
{
    std::unique_lock hold (lock);
    space.wait (hold, [this] { return handedOver - written < numChunks || failed; });

    if (failed)
        throw Failure (exitCannotWrite, failureMessage);
}

void WavFileWriter::finish()
{
    if (chunks[(size_t) (handedOver % numChunks)].frames > 0)
        handOver();

    {
        const std::scoped_lock hold (lock);
        finishing = true;
    }

    work.notify_one();
    thread.join();

    auto ok = ! failed;

    if (ok && encoder.paddingAfter (committedFrames) > 0)
        ok = stream.writeByte (0);

    // A render that wrote another length than it announced (it never should) gets the header of what it wrote.
    if (ok && committedFrames != expectedFrames)
    {
        const auto end = stream.getPosition();
        const auto header = encoder.header (committedFrames);
        ok = stream.setPosition (0) && stream.write (header.data(), header.size()) && stream.setPosition (end);
    }

    if (! ok)
        throw Failure (exitCannotWrite, failureMessage);
}

void WavFileWriter::writeChunks()
{
    std::vector<std::uint8_t> bytes ((size_t) capacity * (size_t) encoder.getBytesPerFrame());
    std::unique_lock hold (lock);

    for (;;)
    {
        while (! quit && written < handedOver)
        {
            const auto& chunk = chunks[(size_t) (written % numChunks)];
            const auto frames = chunk.frames;
            auto ok = ! failed;
            hold.unlock();

            // After a failed write the rest is only counted, so the render thread never waits for it.
            if (ok)
            {
                const float* channels[] = { chunk.channels[0].data(), chunk.channels[1].data() };
                encoder.encode (channels, frames, bytes.data());
                ok = stream.write (bytes.data(), (size_t) frames * (size_t) encoder.getBytesPerFrame());
            }

            hold.lock();
            failed = failed || ! ok;
            ++written;
            space.notify_one();
        }

        if (quit || finishing)
            return;

        work.wait_for (hold, pollInterval, [this] { return quit || finishing; });
    }
}

} // namespace render
