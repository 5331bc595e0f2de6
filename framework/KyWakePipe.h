// KyWakePipe: a non-blocking pipe that lets one thread interrupt another's
// poll: Wake writes a byte, the polling thread watches ReadFd and Drains it.
#pragma once

class KyWakePipe {
public:
    KyWakePipe();
    ~KyWakePipe();

    KyWakePipe(const KyWakePipe&) = delete;
    KyWakePipe& operator=(const KyWakePipe&) = delete;

    // -1 when the pipe could not be made (polls then only time out).
    int ReadFd() const { return m_read; }
    void Wake();
    void Drain();

private:
    int m_read = -1;
    int m_write = -1;
};
