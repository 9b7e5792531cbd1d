/* A C program that writes with the C library's stdout beside the library, in an order
 * that a buffer of either one alone would change: a library text, then printf, puts,
 * putchar and fwrite; a prompt of the library's without a line end followed by printf;
 * printf of more than a pipe's stdio buffer between two library texts; and texts of both
 * still held at the end. The first argument says how it ends: "return" from main (the
 * default), "exit" through the C library's exit (status 3), "library" through
 * ExitProgram (status 4); the second how many lines of printf go between the two library
 * texts (200 by default). "wait" writes with printf alone and then sleeps 3 s: before
 * any output of the library, its sleep has the C library's stream written out first. */
#include <cotter/cotter.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argumentCount, char** arguments) {
  const char* end = argumentCount > 1 ? arguments[1] : "return";
  const int many = argumentCount > 2 ? atoi(arguments[2]) : 200;
  int line;
  if (strcmp(end, "wait") == 0) {
    printf("printf before a wait");
    SleepMilliseconds(3000);
    return 0;
  }
  PutText("1 library\r\n");
  printf("2 printf\n");
  puts("3 puts");
  putchar('4');
  PutText(" library\r\n");
  fwrite("5 fwrite\n", 1, 9, stdout);
  PutText("6 a library prompt, then ");
  printf("printf\n");
  for (line = 0; line < many; ++line) {
    printf("7 printf line %03d between two library texts\n", line);
  }
  PutText("8 library");
  PutNewLine();
  PutUnsigned(9);
  printf(" printf");
  PutText(" library");
  putchar('\n');
  PutText("10 held at the end");
  printf(", printf's too");
  if (strcmp(end, "exit") == 0) {
    exit(3);
  }
  if (strcmp(end, "library") == 0) {
    ExitProgram(4);
  }
  return 0;
}
