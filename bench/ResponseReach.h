#pragma once

// bench_response --reach: how soon a match near the end of a long body, and
// its last line, are on screen while the view lays it out, and the stalls.
int runReach();
