// The wrapper of a browser, the client's view of an object of another node.
// Browsers belong to the client that received them and end through
// KyBrowser::Destroy, which destroys the library browser too.
#pragma once

class KyBrowser {
public:
    KyBrowser() = default;
    // Adopts a browser the library handed out.
    explicit KyBrowser(void* object) : handle_(object) {}
    virtual ~KyBrowser();
    KyBrowser(const KyBrowser&) = delete;
    KyBrowser& operator=(const KyBrowser&) = delete;

    void* Handle() const { return handle_; }

protected:
    void* handle_ = nullptr;
};
