# Sourced by tools/play.sh and tools/versus.sh: whether a folder can be the other
# team's, a folder with an executable start.sh.
#   team_folder_refusal DIR   prints why it cannot ("no such folder", ...), or nothing
team_folder_refusal() {
  if [ ! -e "$1" ]; then
    echo "no such folder"
  elif [ ! -d "$1" ]; then
    echo "not a folder"
  elif [ ! -f "$1/start.sh" ]; then
    echo "the folder holds no start.sh"
  elif [ ! -x "$1/start.sh" ]; then
    echo "its start.sh is not executable"
  fi
}
