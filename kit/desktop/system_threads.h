#pragma once

// The desktop systems let a program start threads of its own.
namespace kit {

constexpr bool SYSTEM_THREADS = true;

}  // namespace kit
