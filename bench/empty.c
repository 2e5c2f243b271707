/* The floor: an empty static program. */
int main(void) { return 0; }
