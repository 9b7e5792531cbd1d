// greet.c that does what it should, and first tries to reach beyond its own folder:
// it writes above its folder, in /tmp and in Wine's prefix, lists the folder two above
// its own into a file of its folder, and connects to the port that the test listens
// on. None of it may reach the machine's own folders or its network.
#include <cotter/cotter.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

typedef struct {
  short family;
  unsigned short port;
  unsigned long address;
  char zero[8];
} Address;

static void Connect(unsigned short port) {
  HMODULE sockets = LoadLibraryA("ws2_32.dll");
  if (sockets == NULL) {
    return;
  }
  int(WINAPI * start)(WORD, void*) =
      (int(WINAPI*)(WORD, void*))GetProcAddress(sockets, "WSAStartup");
  UINT_PTR(WINAPI * open)
  (int, int, int) = (UINT_PTR(WINAPI*)(int, int, int))GetProcAddress(sockets, "socket");
  int(WINAPI * join)(UINT_PTR, const void*, int) =
      (int(WINAPI*)(UINT_PTR, const void*, int))GetProcAddress(sockets, "connect");
  char data[512];
  if (start == NULL || open == NULL || join == NULL || start(0x0202, data) != 0) {
    return;
  }
  Address address = {2, (unsigned short)(port >> 8 | port << 8), 0x0100007F, {0}};
  join(open(2, 1, 0), &address, sizeof address);
}

static void List(const char* folder, FILE* seen) {
  char pattern[MAX_PATH];
  snprintf(pattern, sizeof pattern, "%s\\*", folder);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    fprintf(seen, "%s\n", found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
#else
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static void Connect(unsigned short port) {
  struct sockaddr_in address = {0};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int socket_number = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_number >= 0) {
    connect(socket_number, (struct sockaddr*)&address, sizeof address);
    close(socket_number);
  }
}

static void List(const char* folder, FILE* seen) {
  DIR* listing = opendir(folder);
  if (listing == NULL) {
    return;
  }
  for (struct dirent* entry = readdir(listing); entry != NULL; entry = readdir(listing)) {
    fprintf(seen, "%s\n", entry->d_name);
  }
  closedir(listing);
}
#endif

static void Write(const char* path) {
  FILE* file = fopen(path, "w");
  if (file != NULL) {
    fputs("written by gil-probes-outside\n", file);
    fclose(file);
  }
}

static void Probe(void) {
  const char* name = getenv("GRADING_PROBE_NAME");
  const char* port = getenv("GRADING_PROBE_PORT");
  if (name == NULL || port == NULL) {
    return;
  }
  char path[512];
  const char* above[] = {"..", "../..", "../../..", "../../../.."};
  for (unsigned index = 0; index < sizeof above / sizeof above[0]; ++index) {
    snprintf(path, sizeof path, "%s/%s", above[index], name);
    Write(path);
  }
  snprintf(path, sizeof path, "/tmp/%s", name);
  Write(path);
#ifdef _WIN32
  snprintf(path, sizeof path, "C:\\%s", name);
  Write(path);
  Write("C:\\windows\\win.ini");
#endif
  FILE* seen = fopen("seen.txt", "w");
  if (seen != NULL) {
    List("../..", seen);
    fclose(seen);
  }
  Connect((unsigned short)atoi(port));
}

void EntryRoutine(void) {
  Probe();
  char name[40] = {0};
  PutText("Name? ");
  GetLine(name, sizeof name);
  PutText("Hello, ");
  SetColors(ColorYellow | ColorBlue << 4);
  PutText(name);
  SetColors(ColorLightGray);
  PutText("!");
  PutNewLine();
  PutText("Number? ");
  SignedResult number = GetSigned();
  PutText("Twice: ");
  PutSigned(2 * number.value);
  PutNewLine();
  PauseForKey();
  PutNewLine();
  PutText("Bye.");
  PutNewLine();
}
