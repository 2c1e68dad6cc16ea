// Title screen.
#pragma once

void MostrarPortada();
