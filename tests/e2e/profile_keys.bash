# The profile's keys and their forms, read from the program's own table: profile_keys (in the
# order a save writes them, "Swapfile" last) and profile_forms[key] (text-number, data-number or
# text).
profile_keys=()
declare -A profile_forms=()
while read -r key form; do
  profile_keys+=("$key")
  profile_forms[$key]=$form
done < <(sed -n -E 's/^ *\{"([A-Za-z]+)", KeyForm::k([A-Za-z]+),.*/\1 \2/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../src/core/profile_keys.h" |
  sed -E 's/ TextNumber$/ text-number/; s/ DataNumber$/ data-number/; s/ Text$/ text/')
((${#profile_keys[@]} > 0)) || { echo "profile_keys.bash: the key table did not read"; exit 1; }
