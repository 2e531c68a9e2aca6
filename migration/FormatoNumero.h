#pragma once

#include <cstdint>
#include <string>

// A count as the technician reads it in Brazil: thousands grouped by dots (1.005.000).
std::string Milhares(std::int64_t numero);
