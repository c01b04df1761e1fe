# Deployment values: set at configure time (-D...) for a release build; each can be overridden at run
# time by the environment variable of the same name (tests and the demo do so). Placeholders by default.
set(ZELMORA_CONFIG_URL "https://config.invalid/zelmora/config.txt" CACHE STRING "Address of the remote configuration file")
set(ZELMORA_CONFIG_FILE_ID "000000000000000000000000000000000" CACHE STRING "File id of the second request form (33 characters)")
set(ZELMORA_CONFIG_AES_KEY "00000000000000000000000000000000" CACHE STRING "AES-256 key of the configuration file (32 ASCII characters)")
set(ZELMORA_CONFIG_AES_IV "0000000000000000" CACHE STRING "AES initialisation vector (16 ASCII characters)")
set(ZELMORA_GOOGLE_CLIENT_ID "" CACHE STRING "OAuth client id of the desktop Google sign-in")
set(ZELMORA_GOOGLE_CLIENT_SECRET "" CACHE STRING "OAuth client secret of the desktop Google sign-in")
