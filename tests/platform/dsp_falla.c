/* An OSS capture device that fails on demand, loaded with LD_PRELOAD in front
 * of the OSS emulation's library (libaoss), for the OSS back end's tests.
 *
 * While the file named by BRISALTO_DSP_FALLA exists, the capture behaves like
 * a sound card that was unplugged: a read from a /dev/dsp* descriptor opened
 * for reading fails with EIO, and opening /dev/dsp* for reading fails with
 * ENODEV. Once the file is gone, both go through again. Playback and every
 * other call go to the next library unchanged.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_FD 4096

typedef int (*abrir_t)(const char *, int, ...);
typedef ssize_t (*leer_t)(int, void *, size_t);
typedef int (*cerrar_t)(int);

/* 1 for the capture descriptors of /dev/dsp*; written by the thread that
 * opens or closes them, read by the one that reads. */
static int captura[MAX_FD];

static void *Real(const char *nombre)
{
    return dlsym(RTLD_NEXT, nombre);
}

static int Falla(void)
{
    const char *fichero = getenv("BRISALTO_DSP_FALLA");
    return fichero != NULL && access(fichero, F_OK) == 0;
}

static int EsCaptura(const char *ruta, int flags)
{
    return strncmp(ruta, "/dev/dsp", 8) == 0 && (flags & O_ACCMODE) == O_RDONLY;
}

static int EsDescriptorCaptura(int fd)
{
    return fd >= 0 && fd < MAX_FD && __atomic_load_n(&captura[fd], __ATOMIC_SEQ_CST);
}

static void Marcar(int fd, int valor)
{
    if (fd >= 0 && fd < MAX_FD)
        __atomic_store_n(&captura[fd], valor, __ATOMIC_SEQ_CST);
}

int open(const char *ruta, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t modo = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
    va_end(args);
    if (!EsCaptura(ruta, flags))
        return ((abrir_t)Real("open"))(ruta, flags, modo);
    if (Falla()) {
        errno = ENODEV;
        return -1;
    }
    int fd = ((abrir_t)Real("open"))(ruta, flags, modo);
    Marcar(fd, 1);
    return fd;
}

ssize_t read(int fd, void *datos, size_t bytes)
{
    if (EsDescriptorCaptura(fd) && Falla()) {
        errno = EIO;
        return -1;
    }
    return ((leer_t)Real("read"))(fd, datos, bytes);
}

int close(int fd)
{
    Marcar(fd, 0);
    return ((cerrar_t)Real("close"))(fd);
}
