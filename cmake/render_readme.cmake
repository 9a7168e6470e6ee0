# SPDX-License-Identifier: MIT
# Renders README.md (with its tables) as a stand-alone HTML page with
# cmark-gfm: cmake -DCMARK_GFM=... -DSOURCE=... -DOUTPUT=... -P render_readme.cmake
execute_process(COMMAND ${CMARK_GFM} --to html --extension table ${SOURCE}
                OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmark-gfm could not render ${SOURCE}")
endif()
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
