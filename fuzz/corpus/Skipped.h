#if 0
int old(
#endif // disabled
#if 1
class A { };
#else /* other */
class A { int x; };
#endif
// after
#define M(a) \
  a \
  a
