#include <cstdio>

int main() {
  std::puts("kickchain: the runner is being assembled");
  return 0;
}
