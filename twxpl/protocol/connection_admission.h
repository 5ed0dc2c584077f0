// Which connections reach the HTTP library's workers: its admit_connection and
// release_connection hooks, which hold each client address to ConnectionCap::kPerAddress
// connections at once.
#pragma once

#include <civetweb.h>

// The library's listening thread, for each connection it accepts: 1 serves it; 0 closes it at
// once, for an address that already holds as many as it may. That is logged once per address
// and server start: "TW: 10.0.0.7 opened more than 8 connections at once; ...". No memory left
// to count it: closed too.
int admit_connection_handler(const mg_context* ctx, const char* remote_addr);

// The thread that closed a connection the hook above served (a worker, or the listening thread
// as the server stops).
void release_connection_handler(const mg_context* ctx, const char* remote_addr);
