/* The program's five bytes, -42 CR LF, with one write. */
#include <unistd.h>

int main(void) {
  return write(1, "-42\r\n", 5) == 5 ? 0 : 1;
}
