// A page module without AddPages.
extern "C" __attribute__((visibility("default"))) int NotAddPages()
{
    return 0;
}
