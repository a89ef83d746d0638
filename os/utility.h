// utility.library: tag lists, hooks, dates and the arithmetic helpers.
#pragma once

#include <cstdint>

// Control tags of a tag list.
constexpr uint32_t TAG_DONE = 0;
constexpr uint32_t TAG_IGNORE = 1;
constexpr uint32_t TAG_MORE = 2;
constexpr uint32_t TAG_SKIP = 3;

// ClockData offsets (all u16).
namespace clockdata {
constexpr uint32_t sec = 0;
constexpr uint32_t min = 2;
constexpr uint32_t hour = 4;
constexpr uint32_t mday = 6;
constexpr uint32_t month = 8;
constexpr uint32_t year = 10;
constexpr uint32_t wday = 12;
constexpr uint32_t DIM = 14;
static_assert(wday + 2 == DIM);
} // namespace clockdata

// Registers utility.library (called by the start hook).
void os_utility_init();
// The tag walker every tag reader shares: the next real item from *lista
// (0 at the end, *lista then 0), *lista moved past it.
uint32_t os_tag_prossima(uint32_t *lista);
// The first real item of the list with that tag, or 0.
uint32_t os_tag_trova(uint32_t tag, uint32_t lista);
// Latin-1 case mapping.
uint8_t os_maiuscola(uint8_t c);
uint8_t os_minuscola(uint8_t c);
// Forgets the unique-identifier counter, for tests.
void os_utility_azzera();
