/* A program outside the tree built against the installed libquor: it calls
 * entry points whose answers right after load are fixed. */
#include <stdio.h>

#include <quor.h>

int main(void) {
  DOC doc;
  int failures = 0;
  if (LIBMAIN(0, 0, 0, 0) != 1) failures++, fputs("LIBMAIN did not answer 1\n", stderr);
  if (SET_MAXDOCS(7) != 7) failures++, fputs("SET_MAXDOCS(7) did not answer 7\n", stderr);
  if (GET_TITLES(0, &doc) != QUOR_NO_TITLES) failures++, fputs("GET_TITLES listed titles before a search\n", stderr);
  if (GET_DOCUMENT(0, "TEXT") != QUOR_NO_SUCH_TITLE) failures++, fputs("GET_DOCUMENT found a title\n", stderr);
  if (WEP(0) != 1) failures++, fputs("WEP did not answer 1\n", stderr);
  if (failures == 0) puts("consumer: ok");
  return failures == 0 ? 0 : 1;
}
