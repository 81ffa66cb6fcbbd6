# bash completion for truthtable-cli: subcommands, their options, .tabl files.
_truthtable_cli() {
    local cur words cword
    cur=${COMP_WORDS[COMP_CWORD]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD

    # The subcommand and how many values follow it before the word completed.
    local sub="" values=0 i w
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -z $sub ]]; then
            case $w in table | save | show) sub=$w ;; esac
        elif [[ $w != --* && $w != -h ]]; then
            ((values++))
        fi
    done

    if [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W "table save show --help" -- "$cur"))
        return
    fi
    local options
    case $sub in
        table) options="--csv --results --summary --markdown --latex --help" ;;
        save) options="--help" ;;
        show) options="--csv --results --markdown --latex --help" ;;
    esac
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # The file argument: save FILE is the third value, show FILE the first.
    if [[ ($sub == save && $values -eq 2) || ($sub == show && $values -eq 0) ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.tabl' -- "$cur") $(compgen -d -- "$cur"))
        return
    fi
    COMPREPLY=()
}
complete -F _truthtable_cli truthtable-cli
