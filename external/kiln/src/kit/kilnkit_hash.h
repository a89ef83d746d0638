// Checksums and digests with which the launcher recognises a game file:
// CRC-32 (IEEE 802.3 / zlib), SHA-256 and SHA-1 (FIPS 180-4).
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of length bytes (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, result complemented). data may be null when length is 0.
uint32_t kilnkit_crc32_compute(const void *data, size_t length);
// Writes the 32-byte SHA-256 digest of length bytes into out.
void kilnkit_sha256_compute(const void *data, size_t length, uint8_t out[32]);
// Writes the 20-byte SHA-1 digest of length bytes into out.
void kilnkit_sha1_compute(const void *data, size_t length, uint8_t out[20]);
// Writes the digest as 40 lower-case hexadecimal digits and a terminator
// into out (41 bytes); returns out.
char *kilnkit_sha1_hex(const uint8_t digest[20], char out[41]);
