// The received CTCSS tone taken out of what the station replays: a
// fourth-order high-pass at 300 Hz and a notch at the tone (its stop band
// half the tone wide), so the tone, 0.5 % off or not, is at least 20 dB down
// (the high-pass alone takes 20 dB off a tone of 168 Hz or lower). Only the
// recording is filtered; grabar.raw keeps the blocks as they were captured.
#pragma once

// The filter for ctcssDecimas at radioSample, its state cleared: at the
// start of each recording. Nothing when the station has no tone squelch.
void EmpezarFiltroSubtono();

// `bytes` bytes of the recording sample (bitsSample bits, unsigned), in
// place; nothing when the station has no tone squelch.
void FiltrarSubtono(unsigned char *datos, int bytes);
