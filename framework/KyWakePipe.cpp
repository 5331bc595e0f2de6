/*
 * Wakes a poll in another thread through a pipe whose ends do not block, so neither Wake nor Drain
 * can stall its caller.
 */
#include "framework/KyWakePipe.h"

#include <fcntl.h>
#include <unistd.h>

KyWakePipe::KyWakePipe()
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    }
}

KyWakePipe::~KyWakePipe()
{
    if (m_read >= 0)
        close(m_read);
    if (m_write >= 0)
        close(m_write);
}

void KyWakePipe::Wake()
{
    if (m_write < 0)
        return;
    const char byte = 1;
    // A full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t written = write(m_write, &byte, 1);
}

void KyWakePipe::Drain()
{
    if (m_read < 0)
        return;
    // Wakes merge: 100 queued bytes go in reads of 64 and 36, and the next read fails on the empty
    // pipe and ends the loop.
    char bytes[64];
    while (read(m_read, bytes, sizeof bytes) > 0) {
    }
}
