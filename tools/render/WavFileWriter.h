#pragma once

#include "WavEncoder.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace render
{
/** Writes a WAV file on a thread of its own while the render runs.

    The render thread asks for room for a block, renders straight into it (planar float channels in a
    chunk of a few hundred milliseconds of audio) and commits it; a chunk that cannot take the next block
    goes to the writer thread, which encodes it with WavEncoder and writes it in one call. The writer wakes
    every millisecond and writes every chunk handed over, so the render thread never has to wake it; a
    pool of chunks lets the writer fall behind for a while, and only when every chunk waits to be written
    does the render thread wait, asleep. Handing over a chunk (taking a lock nobody else holds for long)
    is the only moment the two threads meet.
*/
class WavFileWriter final
{
public:
    /** Writes the header for `expectedFrames` frames to `stream` at once and starts the thread. Blocks
        given to reserve() hold at most `maxBlockFrames` frames. The stream must outlive the writer. A
        failed write is reported as a Failure (exitCannotWrite) with `messageOnFailure`. */
    WavFileWriter (juce::OutputStream& stream, const WavEncoder& encoder, juce::int64 expectedFrames,
                   int maxBlockFrames, const juce::String& messageOnFailure);

    /** Stops the thread without finishing the file; a render that failed throws the file away. */
    ~WavFileWriter();

    /** Planar room for `numFrames` frames (at most `maxBlockFrames`), one pointer per channel, valid until
        commit(). Waits while every chunk is waiting to be written. Throws once a write has failed, so a full
        disk stops the render early. */
    const std::array<float*, 2>& reserve (int numFrames);

    /** The frames last reserved now hold the audio to write. */
    void commit (int numFrames);

    /** Writes what is left, waits for it and mends the header if the render wrote another number of frames
        than it announced. Throws if any write failed. */
    void finish();

    /** Audio in a chunk is this many frames, or one block if that is longer. */
    static constexpr int framesPerChunk = 1 << 14;

    /** Chunks in the pool: one being filled, the others waiting for or being written. */
    static constexpr int numChunks = 16;

    /** How long the writer sleeps before it looks for chunks again. The render fills a few chunks in this
        time, fewer than the pool holds. */
    static constexpr std::chrono::milliseconds pollInterval{ 1 };

private:
    struct Chunk
    {
        std::array<std::vector<float>, 2> channels;
        int frames = 0;
    };

    void handOver();
    void waitForTheNextChunk();
    void writeChunks();

    juce::OutputStream& stream;
    WavEncoder encoder;
    juce::int64 expectedFrames, committedFrames = 0;
    int capacity;
    juce::String failureMessage;

    std::array<Chunk, numChunks> chunks;
    std::array<float*, 2> room{};

    // Chunks are filled and written in turn: the render thread fills chunk `handedOver % numChunks`, the
    // writer writes chunks `written` up to `handedOver`.
    std::mutex lock;
    std::condition_variable work, space; // the writer waits for work, the render thread for space
    juce::int64 handedOver = 0, written = 0;
    bool failed = false, finishing = false, quit = false;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (WavFileWriter)
};

} // namespace render
