/* The program's five bytes, -42 CR LF, with printf. */
#include <stdio.h>

int shown_value = -42;

int main(void) {
  printf("%+d\r\n", shown_value);
  return 0;
}
