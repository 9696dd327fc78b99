/* Preloaded into the sanitizer build's window tests: shared objects are never unloaded, so
 * that the leak report at exit can still name the GL driver's modules (Mesa loads its driver
 * with dlopen and unloads it before the report) and the suppressions can match them. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
