#pragma once

// bench_response --live: the body shown as it arrives.
// - a 50 MB text body at full loopback speed, live and not live: the time
//   from the send until the complete view is shown, and the longest stall
//   of the event loop meanwhile;
// - a server-sent event stream of 10,000 events a second for 10 seconds:
//   the longest stall, and whether every event was listed.
int runLive();
