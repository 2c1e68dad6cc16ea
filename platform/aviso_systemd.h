// systemd's notify protocol (sd_notify): what a service supervised by
// systemd (Type=notify) tells its manager. Only when systemd gave the
// process a socket for it (NOTIFY_SOCKET); otherwise nothing is sent.
#pragma once

// Sends `texto` ("READY=1", "STATUS=...", "WATCHDOG=1", "STOPPING=1")
// when NOTIFY_SOCKET is set; nothing otherwise. A message that does not go
// is dropped: the program runs on as if unsupervised.
void AvisarSystemd(const char *texto);

// The period of systemd's watchdog for this process in milliseconds
// (WATCHDOG_USEC, when WATCHDOG_PID is this process or unset); 0 when
// systemd watches nothing.
long long MsVigilanciaSystemd();
