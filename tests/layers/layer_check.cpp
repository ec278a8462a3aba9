// Linked with one module's library, whole, and the libraries it names (CMakeLists.txt).
int main() { return 0; }
