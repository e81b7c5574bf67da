// Tells a test whether it runs under AddressSanitizer, for the few tests
// that measure memory or limit the address space: ASan reserves terabytes
// of address space for its shadow and keeps freed blocks in a quarantine,
// so such tests skip or allow for it. WORLD3D_ADDRESS_SANITIZER is 1 or 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define WORLD3D_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WORLD3D_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef WORLD3D_ADDRESS_SANITIZER
#define WORLD3D_ADDRESS_SANITIZER 0
#endif
