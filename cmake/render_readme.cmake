# SPDX-License-Identifier: MIT
# Renders README.md (with its tables) as a stand-alone HTML page with
# cmark-gfm: cmake -DCMARK_GFM=... -DSOURCE=... -DOUTPUT=... -P render_readme.cmake
execute_process(COMMAND ${CMARK_GFM} --to html --extension table ${SOURCE}
                OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmark-gfm could not render ${SOURCE}")
endif()
# Other Markdown files of the source tree are not installed beside the page:
# a link to one would lead nowhere, so it stays as plain text.
string(REGEX REPLACE "<a href=\"[A-Za-z0-9_./-]+\\.md\">([^<]*)</a>" "\\1 (in the source tree)"
       body "${body}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Radixmill</title>
<style>body { max-width: 48em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; }
pre, code { background: #f4f4f4; } table { border-collapse: collapse; }
td, th { border: 1px solid #ccc; padding: 0.2em 0.5em; }</style>
</head>
<body>
${body}</body>
</html>
")
