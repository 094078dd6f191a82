/* Device memory access for programs that use the KESTREL board windows.
 *
 * The board library hands out addresses of views of DSP memory and registers.
 * Those views are reserved address ranges that a plain load or store cannot
 * touch: every access goes through these functions, as volatile accesses would
 * on a real board. Addresses outside any view are ordinary memory and are
 * accessed directly. Accesses are naturally aligned; block copies stay inside
 * one view.
 */
#ifndef KESTREL_IO_H
#define KESTREL_IO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint8_t kio_read8(const volatile void* address);
uint16_t kio_read16(const volatile void* address);
uint32_t kio_read32(const volatile void* address);
void kio_write8(volatile void* address, uint8_t value);
void kio_write16(volatile void* address, uint16_t value);
void kio_write32(volatile void* address, uint32_t value);

/* Checked accessors for callers that must survive a bad address: where the
 * plain accessors end the process on an address that no view maps (a view
 * that was released, for instance), these return KIO_FAULT_ACCESS_VIOLATION
 * and touch nothing (*value is left as it was). 0 on success. */
#define KIO_FAULT_ACCESS_VIOLATION ((int32_t)0xC0000005)
int32_t kio_try_read16(const volatile void* address, uint16_t* value);
int32_t kio_try_read32(const volatile void* address, uint32_t* value);
int32_t kio_try_write16(volatile void* address, uint16_t value);
int32_t kio_try_write32(volatile void* address, uint32_t value);

/* Copies length bytes from device memory to ordinary memory, and back. */
void kio_read_block(void* destination, const volatile void* source, size_t length);
void kio_write_block(volatile void* destination, const void* source, size_t length);

/* I/O port space (the host port registers of the board). */
uint32_t kio_read_port32(uintptr_t port);
void kio_write_port32(uintptr_t port, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif /* KESTREL_IO_H */
