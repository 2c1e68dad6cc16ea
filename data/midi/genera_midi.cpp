// genera_midi DESTINO: writes the setup utility's test tune, a standard MIDI
// file (format 0): eight bars of a calm melody on an electric piano over a
// bass line, about twenty seconds long.
#include <cstdio>
#include <vector>

// Track bytes without their chunk header, held in memory because that header must state their
// final length.
static std::vector<unsigned char> pista;

// Appends ticks as a MIDI variable-length quantity, seven bits per byte, highest group first. Four
// bytes hold 28 bits, so ticks must stay below 268435456.
static void Delta(unsigned ticks)
{
   unsigned char bytes[4];
   int n = 0;
   bytes[n++] = ticks & 0x7F;
   // Groups come out lowest first, and all but the first carry the continuation bit; the loop
   // below reverses them. 480 gives 0x60 then 0x83, stored as 0x83 0x60.
   while (ticks >>= 7)
      bytes[n++] = (unsigned char)((ticks & 0x7F) | 0x80);
   while (n)
      pista.push_back(bytes[--n]);
}

static void Evento(unsigned delta, unsigned char a, unsigned char b, unsigned char c)
{
   Delta(delta);
   pista.push_back(a);
   pista.push_back(b);
   pista.push_back(c);
}

struct Nota {
   int canal, tono, inicio, duracion;
};

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "uso: genera_midi DESTINO\n");
      return 2;
   }
   const int negra = 480;
   // Melody (channel 0) and bass (channel 1), in quarter notes.
   static constexpr int melodia[][2] = {{72, 2}, {76, 1}, {79, 1}, {77, 2}, {76, 1}, {74, 1}, {72, 1}, {74, 1},
                                        {76, 1}, {79, 1}, {81, 3}, {79, 1}, {77, 2}, {81, 1}, {79, 1}, {76, 2},
                                        {74, 1}, {72, 1}, {71, 1}, {72, 1}, {74, 1}, {67, 1}, {72, 4}};
   static constexpr int bajos[] = {48, 53, 45, 43, 41, 48, 43, 48};
   std::vector<Nota> notas;
   int t = 0;
   for (const auto &m : melodia) {
      // The note stops 20 ticks before the next one starts: two quarters sound for 940 ticks while
      // t advances by 960.
      notas.push_back({0, m[0], t, m[1] * negra - 20});
      t += m[1] * negra;
   }
   // Two bass notes per bar, on beats 0 and 2; with compas 3 they start at ticks 5760 and 6720.
   for (int compas = 0; compas < 8; compas++)
      for (int pulso = 0; pulso < 4; pulso += 2)
         notas.push_back({1, bajos[compas], (compas * 4 + pulso) * negra, 2 * negra - 40});
   // Events in time order: note offs before note ons at the same tick.
   struct Ev {
      int tiempo, tipo, canal, tono;
   };
   std::vector<Ev> eventos;
   for (const auto &n : notas) {
      eventos.push_back({n.inicio, 1, n.canal, n.tono});
      eventos.push_back({n.inicio + n.duracion, 0, n.canal, n.tono});
   }
   // Insertion sort that stops at equal keys, so events tied in time and type keep their order,
   // melody before bass.
   for (size_t i = 1; i < eventos.size(); i++)
      for (size_t j = i; j > 0; j--) {
         const Ev &a = eventos[j - 1], &b = eventos[j];
         if (a.tiempo < b.tiempo || (a.tiempo == b.tiempo && a.tipo <= b.tipo))
            break;
         Ev x = eventos[j - 1];
         eventos[j - 1] = eventos[j];
         eventos[j] = x;
      }
   // Tempo 100 bpm, programs, then the notes.
   Delta(0);
   // The last three bytes are the tempo, 600000 microseconds per quarter note.
   pista.insert(pista.end(), {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0});
   Delta(0);
   pista.push_back(0xC0);
   pista.push_back(4);  // electric piano
   Delta(0);
   pista.push_back(0xC1);
   pista.push_back(32);  // acoustic bass
   int ahora = 0;
   for (const auto &e : eventos) {
      unsigned char estado = (unsigned char)((e.tipo ? 0x90 : 0x80) | e.canal);
      // The delta counts from the previous event; the sort keeps it from going negative, which
      // would wrap as unsigned.
      Evento(e.tiempo - ahora, estado, (unsigned char)e.tono, e.tipo ? (e.canal ? 80 : 96) : 64);
      ahora = e.tiempo;
   }
   // The end-of-track event comes one quarter after the last note off.
   Delta(negra);
   pista.insert(pista.end(), {0xFF, 0x2F, 0x00});
   FILE *f = std::fopen(argv[1], "wb");
   if (!f)
      return 1;
   // Header numbers are big-endian: a length of 6, format 0, one track, and 480 ticks per quarter
   // as 0x01 0xE0.
   const unsigned char cabecera[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, (unsigned char)(negra >> 8), (unsigned char)(negra & 0xFF)};
   std::fwrite(cabecera, 1, sizeof cabecera, f);
   unsigned largo = (unsigned)pista.size();
   const unsigned char trk[] = {'M',
                                'T',
                                'r',
                                'k',
                                (unsigned char)(largo >> 24),
                                (unsigned char)(largo >> 16),
                                (unsigned char)(largo >> 8),
                                (unsigned char)largo};
   std::fwrite(trk, 1, sizeof trk, f);
   std::fwrite(pista.data(), 1, pista.size(), f);
   // fclose writes out what is still buffered, so its failure must reach the exit status.
   return std::fclose(f) == 0 ? 0 : 1;
}
