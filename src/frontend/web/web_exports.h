// The browser front end's side of the WebAssembly module: the page's exports that present the
// machine (frames, keys, the screen as text) are web_exports.cpp's; a program's entry runs the
// program through RunInBrowser.
#pragma once

#include <functional>

namespace frontend {

// Runs `program` on the browser front end from a freshly reset PC to its end, the keys queued
// before forgotten and the tone silenced after; returns its exit code (0 when it returned). Its
// standard output (a run-time error's report) is kept for the page's torva_output.
int RunInBrowser(const std::function<void()>& program);

}  // namespace frontend
