/*
 * Sizes a sample by the space it takes up, so type 27 takes 4 bytes although type 17 takes 3.
 */
#include "monitor/asiohost/IASIO.h"

int32_t AsioSampleBytes(int32_t type)
{
    switch (type) {
        case ASIOSTInt16LSB:
            return 2;
        case ASIOSTInt24LSB:
            return 3;
        case ASIOSTInt32LSB:
        case ASIOSTFloat32LSB:
        case ASIOSTInt32LSB16:
        case ASIOSTInt32LSB18:
        case ASIOSTInt32LSB20:
        case ASIOSTInt32LSB24:
            return 4;
        default:
            return 0;
    }
}
