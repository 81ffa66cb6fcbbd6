# bash completion for truthtable-cli: subcommands, their options and values, .tabl files.
_truthtable_cli() {
    local cur prev words cword
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD

    # The subcommand and how many values follow it before the word completed
    # (an option's own value is not counted).
    local sub="" values=0 i w
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -z $sub ]]; then
            case $w in table | save | show | analyze | equiv | minimize | explain | post) sub=$w ;; esac
        elif [[ $w == --file || $w == --output || $w == --format || $w == --time-limit || $w == --vector ]]; then
            ((i++))
        elif [[ $w != --* && $w != -h ]]; then
            ((values++))
        fi
    done

    if [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W "table save show analyze equiv minimize explain post --help" -- "$cur"))
        return
    fi
    case $prev in
        --file)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X '!*.tabl' -- "$cur") $(compgen -d -- "$cur"))
            return
            ;;
        --output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "text markdown latex html json" -- "$cur"))
            return
            ;;
        --time-limit | --vector)
            COMPREPLY=()
            return
            ;;
    esac
    local options
    case $sub in
        table) options="--csv --results --summary --markdown --latex --help" ;;
        save) options="--help" ;;
        show) options="--csv --results --markdown --latex --help" ;;
        analyze) options="--file --vector --json --full --help" ;;
        equiv) options="--json --help" ;;
        minimize) options="--file --vector --cnf --json --map --time-limit --help" ;;
        explain) options="--file --vector --format --output --help" ;;
        post) options="--vector --format --output --help" ;;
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
