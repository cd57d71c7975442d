#pragma once

// Rows of TestCurl::words_data: method, url, headers, body, insecure, posix, windows.
void addWordRows();
// Rows of TestCurl::roundTripThroughShellAndCurl_data: method, query, header name and value, body.
void addRoundTripRows();
