// Numbers in and out of text with "." as the decimal point whatever locale the process runs in:
// the apps expect it, and another plugin in the simulator may have set a locale with a decimal
// comma. Only the calling thread's locale changes, and only while the body runs.
#pragma once

// Any thread: runs body(context), which must not throw, with the "C" locale's numbers on the
// calling thread.
void RunWithClassicNumbers(void (*body)(void* context), void* context);

template <typename Body>
void WithClassicNumbers(Body&& body) {
    RunWithClassicNumbers([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}
