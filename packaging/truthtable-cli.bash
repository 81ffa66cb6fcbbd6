# bash completion for truthtable-cli: subcommands, their options and values, .tabl files.
_truthtable_cli() {
    local cur prev words cword
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
    # "--format=ht": bash splits it at "=" into "--format" "=" "ht".
    if [[ $cur == = && $prev == --* ]]; then
        cur=""
    elif [[ $prev == = ]] && ((cword >= 2)); then
        prev=${words[cword - 2]}
    fi

    # The subcommand and how many values follow it before the word completed
    # (an option's own value is not counted).
    local sub="" values=0 i w negative='^-[0-9$xX]'
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -z $sub ]]; then
            case $w in table | save | show | analyze | equiv | minimize | explain | post) sub=$w ;; esac
        elif [[ $w == --file || $w == --output || $w == --format || $w == --time-limit || $w == --vector ]]; then
            ((i++))
            if [[ ${words[i]} == = ]]; then ((i++)); fi
        elif [[ $w != -* || $w == - || $w =~ $negative ]]; then
            # A negative N such as -3 or -$3 is a value, not an option.
            ((values++))
        fi
    done

    if [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W "table save show analyze equiv minimize explain post -h --help --version" -- "$cur"))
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
        --vector)
            # "-" is standard input, "@FILE" a file holding the values.
            if [[ $cur == @* ]]; then
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "${cur#@}"))
                COMPREPLY=("${COMPREPLY[@]/#/@}")
            else
                COMPREPLY=()
            fi
            return
            ;;
        --time-limit)
            COMPREPLY=()
            return
            ;;
    esac
    local options
    case $sub in
        table) options="--csv --results --summary --markdown --latex -h --help" ;;
        save) options="-h --help" ;;
        show) options="--csv --results --markdown --latex -h --help" ;;
        analyze) options="--file --vector --json --full -h --help" ;;
        equiv) options="--vector --json -h --help" ;;
        minimize) options="--file --vector --cnf --json --map --time-limit -h --help" ;;
        explain) options="--file --vector --format --output -h --help" ;;
        post) options="--vector --format --output -h --help" ;;
    esac
    if [[ $cur == -* ]]; then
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
