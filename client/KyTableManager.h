// The process-wide wrapper of the library's table manager, which registers
// shared value tables under names.
#pragma once

class KyTableManager {
public:
    static KyTableManager* GetInstance();
    // Tells the library, deletes the singleton and forgets it.
    static void Destroy();
    virtual ~KyTableManager();

private:
    KyTableManager();
};
