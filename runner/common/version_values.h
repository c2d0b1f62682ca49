/* Values of the host program's version block. The app reads them back at run
 * time: company and product name the per-user data folder, so changing them
 * moves the user's data. */
#ifndef AMBRELITH_VERSION_VALUES_H
#define AMBRELITH_VERSION_VALUES_H

#define AMB_VERSION_COMPANY_NAME "Ambrelith Software"
#define AMB_VERSION_FILE_DESCRIPTION "Ambrelith"
#define AMB_VERSION_FILE_VERSION "1.0.9+12"
#define AMB_VERSION_INTERNAL_NAME "Ambrelith"
#define AMB_VERSION_ORIGINAL_FILENAME "ambrelith.exe"
#define AMB_VERSION_PRODUCT_NAME "ambrelith"
#define AMB_VERSION_PRODUCT_VERSION "1.0.9+12"
#define AMB_VERSION_NUMBERS 1, 0, 9, 12

#endif
