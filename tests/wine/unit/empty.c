/* A library that only carries resources. */
int amb_resource_only_library;
